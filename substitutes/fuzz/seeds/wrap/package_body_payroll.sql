CREATE OR REPLACE PACKAGE BODY payroll IS
  FUNCTION net_salary (p_gross IN NUMBER) RETURN NUMBER IS
  BEGIN
    RETURN ROUND(p_gross * (1 - c_tax_rate), 2);
  END net_salary;

  PROCEDURE pay_department (p_dept_id IN NUMBER) IS
    CURSOR c_staff IS
      SELECT emp_id, salary FROM employees WHERE dept_id = p_dept_id AND status = 'A';
    v_total NUMBER := 0;
  BEGIN
    FOR r IN c_staff LOOP
      v_total := v_total + net_salary(r.salary);
    END LOOP;
    log_event('Department ' || p_dept_id || ' paid ' || TO_CHAR(v_total, 'FM999990.00'));
  END pay_department;
END payroll;
/

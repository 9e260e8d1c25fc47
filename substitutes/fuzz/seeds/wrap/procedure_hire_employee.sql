CREATE OR REPLACE PROCEDURE hire_employee (
  p_first   IN  VARCHAR2,
  p_last    IN  VARCHAR2,
  p_dept_id IN  NUMBER,
  p_salary  IN  NUMBER,
  p_emp_id  OUT NUMBER
) IS
BEGIN
  SELECT employees_seq.NEXTVAL INTO p_emp_id FROM dual;
  INSERT INTO employees (emp_id, first_name, last_name, dept_id, salary)
  VALUES (p_emp_id, p_first, p_last, p_dept_id, p_salary);
  log_event('Hired ' || format_name(p_first, p_last));
END hire_employee;
/

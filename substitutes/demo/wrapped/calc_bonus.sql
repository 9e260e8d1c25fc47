CREATE OR REPLACE FUNCTION calc_bonus (p_emp_id IN NUMBER) RETURN NUMBER IS
  v_salary employees.salary%TYPE;
  v_days   NUMBER;
BEGIN
  SELECT salary INTO v_salary FROM employees WHERE emp_id = p_emp_id;
  v_days := days_employed(p_emp_id);
  IF v_days > 1825 THEN
    RETURN ROUND(v_salary * 0.15, 2);
  ELSIF v_days > 365 THEN
    RETURN ROUND(v_salary * 0.10, 2);
  ELSE
    RETURN 0;
  END IF;
END calc_bonus;
/

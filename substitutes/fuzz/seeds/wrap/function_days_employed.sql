CREATE OR REPLACE FUNCTION days_employed (p_emp_id IN NUMBER) RETURN NUMBER IS
  v_hired DATE;
BEGIN
  SELECT hire_date INTO v_hired FROM employees WHERE emp_id = p_emp_id;
  RETURN TRUNC(SYSDATE - v_hired);
END days_employed;
/

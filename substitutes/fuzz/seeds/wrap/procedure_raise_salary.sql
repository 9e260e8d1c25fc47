CREATE OR REPLACE PROCEDURE raise_salary (p_emp_id IN NUMBER, p_percent IN NUMBER) IS
  v_old employees.salary%TYPE;
BEGIN
  SELECT salary INTO v_old FROM employees WHERE emp_id = p_emp_id FOR UPDATE;
  UPDATE employees SET salary = ROUND(salary * (1 + p_percent / 100), 2) WHERE emp_id = p_emp_id;
  INSERT INTO salary_history (emp_id, old_salary, new_salary)
  VALUES (p_emp_id, v_old, ROUND(v_old * (1 + p_percent / 100), 2));
END raise_salary;
/

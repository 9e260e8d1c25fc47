INSERT INTO salary_history (emp_id, old_salary, new_salary)
SELECT emp_id, salary, salary + 100 FROM employees WHERE status = 'A' AND hire_date < SYSDATE - 365

SELECT emp_id,
       RANK() OVER (PARTITION BY dept_id ORDER BY salary DESC NULLS LAST),
       LAG(salary, 1, 0) OVER (ORDER BY hire_date),
       SUM(salary) OVER (PARTITION BY dept_id ORDER BY emp_id ROWS BETWEEN 1 PRECEDING AND CURRENT ROW),
       FIRST_VALUE(last_name) OVER (ORDER BY emp_id RANGE UNBOUNDED PRECEDING)
  FROM employees
 ORDER BY COUNT(*) OVER (PARTITION BY status), emp_id

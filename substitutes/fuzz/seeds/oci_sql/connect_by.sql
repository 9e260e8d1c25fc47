SELECT LEVEL, LPAD(' ', 2 * LEVEL) || last_name AS name
  FROM employees
 WHERE salary IS NOT NULL
 START WITH emp_id = (SELECT MIN(emp_id) FROM employees)
CONNECT BY NOCYCLE PRIOR emp_id = emp_id - 1 AND LEVEL < 5
 ORDER SIBLINGS BY last_name

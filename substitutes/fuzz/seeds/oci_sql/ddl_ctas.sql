CREATE TABLE emp_copy (id, who) AS SELECT emp_id, last_name FROM employees WHERE ROWNUM < 5

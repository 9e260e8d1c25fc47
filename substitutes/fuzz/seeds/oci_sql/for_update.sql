SELECT emp_id, salary FROM employees WHERE dept_id = 20 FOR UPDATE OF salary NOWAIT

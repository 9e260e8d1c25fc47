UPDATE employees e SET salary = salary * 1.1 WHERE e.dept_id = :1 RETURNING emp_id, salary INTO :2, :3

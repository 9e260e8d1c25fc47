SELECT d.dept_name, e.last_name, h.new_salary
  FROM departments d, employees e, salary_history h
 WHERE d.dept_id = e.dept_id(+) AND e.salary(+) > 1000 AND e.emp_id = h.emp_id(+)
 ORDER BY 1, 2

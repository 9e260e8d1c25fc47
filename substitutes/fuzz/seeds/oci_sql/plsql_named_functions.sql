SELECT hr_util.is_active(p_emp_id => emp_id), calc_bonus(p_emp_id => emp_id) FROM employees WHERE emp_id = :id

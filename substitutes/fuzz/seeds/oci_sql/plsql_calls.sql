DECLARE
  v_id NUMBER;
BEGIN
  hire_employee('anna', 'lys', p_dept_id => 40, p_salary => 1000, p_emp_id => v_id);
  raise_salary(v_id, 5);
  :text := format_name('anna', 'lys') || get_dept_name(40) || employee_count(40);
  fire_employee(v_id);
END;

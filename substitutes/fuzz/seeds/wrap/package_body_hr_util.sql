CREATE OR REPLACE PACKAGE BODY hr_util IS
  FUNCTION is_active (p_emp_id IN NUMBER) RETURN BOOLEAN IS
    v_status employees.status%TYPE;
  BEGIN
    SELECT status INTO v_status FROM employees WHERE emp_id = p_emp_id;
    RETURN v_status = 'A';
  EXCEPTION
    WHEN NO_DATA_FOUND THEN
      RETURN FALSE;
  END is_active;

  PROCEDURE move_employee (p_emp_id IN NUMBER, p_dept_id IN NUMBER) IS
  BEGIN
    IF NOT is_active(p_emp_id) THEN
      RAISE_APPLICATION_ERROR(-20002, 'Employee ' || p_emp_id || ' is not active');
    END IF;
    UPDATE employees SET dept_id = p_dept_id WHERE emp_id = p_emp_id;
    log_event('Moved ' || p_emp_id || ' to ' || get_dept_name(p_dept_id));
  END move_employee;
END hr_util;
/

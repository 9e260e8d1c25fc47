CREATE OR REPLACE PROCEDURE fire_employee (p_emp_id IN NUMBER) IS
BEGIN
  UPDATE employees SET status = 'F' WHERE emp_id = p_emp_id;
  IF SQL%ROWCOUNT = 0 THEN
    RAISE_APPLICATION_ERROR(-20001, 'No employee ' || p_emp_id);
  END IF;
  log_event('Fired ' || p_emp_id);
END fire_employee;
/

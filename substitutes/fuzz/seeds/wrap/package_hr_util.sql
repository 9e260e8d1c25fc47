CREATE OR REPLACE PACKAGE hr_util IS
  FUNCTION is_active (p_emp_id IN NUMBER) RETURN BOOLEAN;
  PROCEDURE move_employee (p_emp_id IN NUMBER, p_dept_id IN NUMBER);
END hr_util;
/

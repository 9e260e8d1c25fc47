CREATE OR REPLACE FUNCTION employee_count (p_dept_id IN NUMBER DEFAULT NULL) RETURN NUMBER IS
  v_count NUMBER;
BEGIN
  SELECT COUNT(*) INTO v_count
    FROM employees
   WHERE status = 'A'
     AND (p_dept_id IS NULL OR dept_id = p_dept_id);
  RETURN v_count;
END employee_count;
/

DECLARE
  v_id   NUMBER := :id;
  v_name departments.dept_name%TYPE := 'Research';
BEGIN
  LOCK TABLE departments IN EXCLUSIVE MODE NOWAIT;
  MERGE INTO departments d
  USING (SELECT v_id id, v_name name FROM dual) s
     ON (d.dept_id = s.id)
   WHEN MATCHED THEN UPDATE SET d.dept_name = s.name
   WHEN NOT MATCHED THEN INSERT (dept_id, dept_name) VALUES (s.id, s.name);
  :text := SQL%ROWCOUNT;
  ROLLBACK;
END;

MERGE INTO departments d
USING (SELECT 99 id, 'Research' name FROM dual UNION ALL SELECT 10, 'Board' FROM dual) s
   ON (d.dept_id = s.id)
 WHEN MATCHED THEN UPDATE SET d.dept_name = s.name WHERE d.location IS NULL
 WHEN NOT MATCHED THEN INSERT (dept_id, dept_name) VALUES (s.id, s.name)

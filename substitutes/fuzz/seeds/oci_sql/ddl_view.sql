CREATE OR REPLACE VIEW active_staff AS SELECT emp_id, last_name, salary FROM employees WHERE status = 'A'

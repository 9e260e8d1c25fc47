CREATE OR REPLACE PROCEDURE rebuild_totals IS
  v_total NUMBER;
BEGIN
  FOR d IN (SELECT dept_id FROM departments) LOOP
    SELECT NVL(SUM(salary), 0) INTO v_total FROM employees WHERE dept_id = d.dept_id AND status = 'A';
    log_event('Total of ' || d.dept_id || ': ' || v_total);
  END LOOP;
END rebuild_totals;
/

CREATE OR REPLACE PROCEDURE archive_audit (p_days IN NUMBER DEFAULT 90) IS
  v_deleted NUMBER := 0;
BEGIN
  FOR r IN (SELECT log_id FROM audit_log WHERE logged_at < SYSDATE - p_days) LOOP
    DELETE FROM audit_log WHERE log_id = r.log_id;
    v_deleted := v_deleted + 1;
  END LOOP;
  log_event('Archived ' || v_deleted || ' audit rows');
END archive_audit;
/

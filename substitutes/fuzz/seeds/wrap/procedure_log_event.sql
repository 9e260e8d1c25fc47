CREATE OR REPLACE PROCEDURE log_event (p_text IN VARCHAR2) IS
BEGIN
  INSERT INTO audit_log (log_id, event_text)
  VALUES (audit_log_seq.NEXTVAL, SUBSTR(p_text, 1, 400));
END log_event;
/

BEGIN
  INSERT INTO audit_log (log_id, event_text) VALUES (audit_log_seq.NEXTVAL, EMPTY_CLOB()) RETURNING log_id INTO :id;
  COMMIT;
END;

DECLARE
  mine EXCEPTION;
BEGIN
  IF :id > 0 THEN RAISE hr_util.bad_input; END IF;
  errs.check_value(:id);
  RAISE mine;
EXCEPTION
  WHEN errs.bad_input OR errs.too_big OR mine THEN :text := SQLCODE || SQLERRM;
END;

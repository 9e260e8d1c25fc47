CREATE OR REPLACE FUNCTION format_name (p_first IN VARCHAR2, p_last IN VARCHAR2) RETURN VARCHAR2 IS
BEGIN
  IF p_first IS NULL THEN
    RETURN UPPER(p_last);
  ELSE
    RETURN UPPER(p_last) || ', ' || INITCAP(p_first);
  END IF;
END format_name;
/

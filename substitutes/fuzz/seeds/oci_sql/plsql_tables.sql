DECLARE
  TYPE nums IS TABLE OF NUMBER INDEX BY BINARY_INTEGER;
  t nums;
  lines DBMS_OUTPUT.CHARARR;
  n INTEGER := 5;
  i PLS_INTEGER;
BEGIN
  FOR k IN 1..5 LOOP t(k * 2) := k; END LOOP;
  t.DELETE(4);
  i := t.FIRST;
  WHILE i IS NOT NULL LOOP
    DBMS_OUTPUT.PUT_LINE(t(i) || t.PRIOR(i) || t.EXISTS(i));
    i := t.NEXT(i);
  END LOOP;
  DBMS_OUTPUT.GET_LINES(lines, n);
  SELECT COUNT(*) INTO i FROM employees WHERE emp_id > t(2) + lines.COUNT;
  t.DELETE;
  :text := t.COUNT || n || t.LAST;
END;

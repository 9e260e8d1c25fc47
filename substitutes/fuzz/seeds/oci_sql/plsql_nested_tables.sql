DECLARE
  TYPE nums IS TABLE OF NUMBER;
  TYPE trio IS VARRAY(3) OF VARCHAR2(10);
  t nums := nums(10, 20, 30);
  u nums;
  v trio := trio('a', 'b');
  i PLS_INTEGER;
BEGIN
  t.EXTEND(2, 1);
  t.DELETE(2);
  t.TRIM;
  i := t.FIRST;
  WHILE i IS NOT NULL LOOP
    DBMS_OUTPUT.PUT_LINE(t(i) || t.PRIOR(i) || t.NEXT(i));
    i := t.NEXT(i);
  END LOOP;
  IF u IS NULL THEN u := t; END IF;
  v.EXTEND;
  v(v.LAST) := 'c';
  SELECT COUNT(*) INTO i FROM employees WHERE emp_id > t(1) + v.COUNT + v.LIMIT;
  BEGIN
    v.EXTEND;
  EXCEPTION
    WHEN SUBSCRIPT_OUTSIDE_LIMIT THEN u.DELETE;
  END;
  :text := t.COUNT || u.COUNT || v(3) || i;
END;

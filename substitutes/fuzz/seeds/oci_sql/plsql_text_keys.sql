DECLARE
  TYPE emp_t IS TABLE OF employees%ROWTYPE INDEX BY PLS_INTEGER;
  TYPE by_name IS TABLE OF NUMBER INDEX BY VARCHAR2(30);
  staff emp_t;
  ids by_name;
  r employees%ROWTYPE;
  k VARCHAR2(30);
BEGIN
  FOR e IN (SELECT * FROM employees ORDER BY emp_id) LOOP
    staff(e.emp_id) := e;
    ids(e.last_name) := e.emp_id;
  END LOOP;
  k := ids.FIRST;
  WHILE k IS NOT NULL LOOP
    r := staff(ids(k));
    staff(ids(k)).salary := r.salary + 1;
    DBMS_OUTPUT.PUT_LINE(k || ' ' || staff(ids(k)).salary || ids.NEXT(k));
    k := ids.NEXT(k);
  END LOOP;
  ids.DELETE(ids.FIRST, ids.LAST);
  :text := ids.COUNT || staff.COUNT || staff.EXISTS(1);
END;

DECLARE
  TYPE emp_cur IS REF CURSOR RETURN employees%ROWTYPE;
  s emp_cur;
  w SYS_REFCURSOR;
  e employees%ROWTYPE;
  n NUMBER;
  q VARCHAR2(200) := 'SELECT emp_id FROM employees WHERE salary > :low AND dept_id = :d';
BEGIN
  OPEN s FOR SELECT * FROM employees ORDER BY emp_id;
  FETCH s INTO e;
  OPEN w FOR q USING 100, 40;
  LOOP
    FETCH w INTO n;
    EXIT WHEN w%NOTFOUND OR w%ROWCOUNT > 5;
  END LOOP;
  IF w%ISOPEN THEN CLOSE w; END IF;
  w := s;
  FETCH w INTO e;
  :text := e.emp_id || ':' || s%ROWCOUNT;
  CLOSE s;
END;

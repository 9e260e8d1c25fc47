DECLARE
  TYPE nums IS TABLE OF NUMBER;
  TYPE emps IS TABLE OF employees%ROWTYPE INDEX BY PLS_INTEGER;
  TYPE two IS VARRAY(2) OF NUMBER;
  ids nums;
  e emps;
  v two := two();
  CURSOR c IS SELECT emp_id FROM employees ORDER BY emp_id;
BEGIN
  SELECT emp_id BULK COLLECT INTO ids FROM employees;
  SELECT * BULK COLLECT INTO e FROM employees WHERE salary > 0;
  OPEN c;
  LOOP
    FETCH c BULK COLLECT INTO ids LIMIT 2;
    EXIT WHEN c%NOTFOUND;
  END LOOP;
  CLOSE c;
  SELECT emp_id BULK COLLECT INTO v FROM employees WHERE ROWNUM < 3;
  FORALL i IN 1..ids.COUNT UPDATE employees SET salary = salary WHERE emp_id = ids(i);
  FORALL i IN 1..2 UPDATE employees SET salary = salary WHERE emp_id = ids(i) RETURNING emp_id BULK COLLECT INTO v;
  :text := SQL%BULK_ROWCOUNT(1) || ids.COUNT || ':' || e.COUNT || ':' || v.COUNT || ':' || SQL%ROWCOUNT;
END;

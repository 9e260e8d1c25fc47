DECLARE
  TYPE pt IS RECORD (x NUMBER := 1, y VARCHAR2(5));
  TYPE box IS RECORD (lo pt, n NUMBER);
  TYPE nums IS TABLE OF NUMBER;
  b box;
  e employees%ROWTYPE;
  a nums := nums(1, 2);
  c nums := nums(1, 2);
BEGIN
  SELECT * INTO e FROM employees WHERE ROWID = (SELECT MIN(ROWID) FROM employees);
  e := NULL;
  b := NULL;
  UPDATE employees SET salary = salary + 1 WHERE emp_id = 1 RETURNING emp_id, salary INTO e.emp_id, e.salary;
  UPDATE employees SET salary = salary - 1 WHERE emp_id = 1 RETURNING emp_id, salary INTO b.lo;
  IF a = c THEN NULL; END IF;
  :text := b.lo.x || e.emp_id;
END;

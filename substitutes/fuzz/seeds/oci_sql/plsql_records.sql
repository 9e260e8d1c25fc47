DECLARE
  TYPE pay_rec IS RECORD (id NUMBER := 0, amount NUMBER(9,2) NOT NULL := 1, note VARCHAR2(30));
  p pay_rec;
  q pay_rec;
  e employees%ROWTYPE;
  CURSOR c IS SELECT emp_id, salary FROM employees ORDER BY emp_id;
  r c%ROWTYPE;
BEGIN
  SELECT * INTO e FROM employees WHERE ROWID = (SELECT MIN(ROWID) FROM employees);
  OPEN c;
  FETCH c INTO r;
  CLOSE c;
  p.id := r.emp_id;
  p.amount := NVL(r.salary, 0) + 1;
  q := p;
  FOR x IN (SELECT emp_id, salary FROM employees) LOOP
    r := x;
  END LOOP;
  :text := q.id || ':' || q.amount || e.salary;
END;

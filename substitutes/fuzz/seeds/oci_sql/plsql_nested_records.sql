DECLARE
  TYPE pt IS RECORD (x NUMBER := 0, y NUMBER := 0);
  TYPE box IS RECORD (lo pt, hi pt, name VARCHAR2(10));
  b box;
  c box;
  r employees%ROWTYPE;
  PROCEDURE grow (x IN OUT box, by NUMBER) IS BEGIN x.hi.x := x.hi.x + by; x.hi.y := x.hi.y + by; END;
  FUNCTION area (x box) RETURN NUMBER IS BEGIN RETURN (x.hi.x - x.lo.x) * (x.hi.y - x.lo.y); END;
BEGIN
  b.hi.x := 2;
  b.hi.y := 3;
  grow(b, 1);
  c := b;
  c.lo := b.hi;
  SELECT * INTO r FROM employees WHERE emp_id = (SELECT MIN(emp_id) FROM employees);
  r.emp_id := r.emp_id + 9000;
  INSERT INTO employees VALUES r;
  r.salary := area(b);
  UPDATE employees SET ROW = r WHERE emp_id = r.emp_id;
  :text := area(b) || c.lo.x || SQL%ROWCOUNT;
END;

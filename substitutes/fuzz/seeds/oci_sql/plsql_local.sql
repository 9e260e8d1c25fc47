DECLARE
  total NUMBER := 0;
  FUNCTION odd (n NUMBER) RETURN BOOLEAN;
  FUNCTION even (n NUMBER) RETURN BOOLEAN IS BEGIN IF n <= 0 THEN RETURN TRUE; END IF; RETURN odd(n - 1); END;
  FUNCTION odd (n NUMBER) RETURN BOOLEAN IS BEGIN IF n <= 0 THEN RETURN FALSE; END IF; RETURN even(n - 1); END;
  FUNCTION fib (n PLS_INTEGER) RETURN PLS_INTEGER IS BEGIN IF n < 2 THEN RETURN n; END IF; RETURN fib(n - 1) + fib(n - 2); END fib;
  PROCEDURE add (n IN NUMBER, twice OUT NUMBER, seen IN OUT NUMBER) IS
    local NUMBER := n;
  BEGIN
    total := total + local;
    twice := n * 2;
    seen := NVL(seen, 0) + 1;
  END add;
  d NUMBER;
  s NUMBER;
BEGIN
  add(fib(7), d, s);
  add(twice => d, n => 3, seen => s);
  FOR x IN (SELECT fib(MOD(emp_id, 10)) f FROM employees) LOOP
    total := total + x.f;
  END LOOP;
  IF even(total) THEN :text := total || ' ' || d || ' ' || s; END IF;
END;

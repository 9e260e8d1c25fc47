CREATE OR REPLACE PACKAGE feed IS
  min_sal NUMBER := 100;
  CURSOR rich IS SELECT emp_id, last_name FROM employees WHERE salary > min_sal ORDER BY emp_id;
  FUNCTION next_name RETURN VARCHAR2;
END feed;

BEGIN
  SELECT COUNT(*), MAX(salary) INTO :n, :top FROM employees WHERE dept_id = :dept;
  :text := 'count ' || :n;
END;

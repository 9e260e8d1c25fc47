SELECT ROWNUM rn, last_name, salary
  FROM (SELECT last_name, salary FROM employees ORDER BY salary DESC NULLS LAST)
 WHERE ROWNUM <= 3 AND salary > 0

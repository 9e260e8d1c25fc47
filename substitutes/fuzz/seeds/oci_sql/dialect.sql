SELECT DECODE(dept_id, 10, 'A', 20, 'B', 'C') AS code, NVL(first_name, '-'), LPAD(last_name, 12, '.'),
       TO_CHAR(hire_date, 'YYYY-MM-DD HH24:MI:SS'), TRUNC(MONTHS_BETWEEN(SYSDATE, hire_date)),
       CASE WHEN salary BETWEEN 1000 AND 2000 THEN 'low' ELSE 'high' END, ROWID,
       SUBSTR(last_name, -3), INSTR(last_name, 'a', 1, 2), NULLIF(status, 'A')
  FROM employees
 WHERE last_name LIKE 'K%' OR dept_id IN (SELECT dept_id FROM departments WHERE location <> 'Kyiv')
 ORDER BY 2 DESC NULLS LAST

WITH totals AS (SELECT dept_id, SUM(salary) total, COUNT(*) people FROM employees GROUP BY dept_id HAVING COUNT(*) > 0)
SELECT d.dept_name, t.total, t.people
  FROM departments d LEFT OUTER JOIN totals t ON t.dept_id = d.dept_id
UNION ALL
SELECT 'all', SUM(salary), COUNT(*) FROM employees

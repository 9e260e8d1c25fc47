ALTER TABLE departments ADD CONSTRAINT dept_name_uk UNIQUE (dept_name)

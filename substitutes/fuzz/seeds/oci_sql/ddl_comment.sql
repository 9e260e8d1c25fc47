COMMENT ON COLUMN employees.salary IS 'Monthly'

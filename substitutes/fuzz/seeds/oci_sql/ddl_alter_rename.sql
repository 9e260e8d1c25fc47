ALTER TABLE employees RENAME COLUMN last_name TO surname

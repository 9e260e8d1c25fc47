RENAME departments TO depts

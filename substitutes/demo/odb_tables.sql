-- Tables, sequences and data of the demo schema. Run as ODB.
CREATE TABLE departments (
  dept_id    NUMBER(4)     CONSTRAINT departments_pk PRIMARY KEY,
  dept_name  VARCHAR2(40)  NOT NULL,
  location   VARCHAR2(40)
);

CREATE TABLE employees (
  emp_id      NUMBER(6)     CONSTRAINT employees_pk PRIMARY KEY,
  first_name  VARCHAR2(30),
  last_name   VARCHAR2(30)  NOT NULL,
  dept_id     NUMBER(4)     CONSTRAINT employees_dept_fk REFERENCES departments,
  hire_date   DATE          DEFAULT SYSDATE NOT NULL,
  salary      NUMBER(9,2)   CONSTRAINT employees_salary_ck CHECK (salary >= 0),
  status      CHAR(1)       DEFAULT 'A' NOT NULL
);

CREATE TABLE salary_history (
  emp_id      NUMBER(6)     NOT NULL,
  changed_on  DATE          DEFAULT SYSDATE NOT NULL,
  old_salary  NUMBER(9,2),
  new_salary  NUMBER(9,2)
);

CREATE TABLE audit_log (
  log_id      NUMBER(10)    CONSTRAINT audit_log_pk PRIMARY KEY,
  logged_at   DATE          DEFAULT SYSDATE NOT NULL,
  user_name   VARCHAR2(30)  DEFAULT USER,
  event_text  VARCHAR2(400)
);

CREATE SEQUENCE employees_seq START WITH 1000;
CREATE SEQUENCE audit_log_seq;

INSERT INTO departments VALUES (10, 'Accounting', 'Kyiv');
INSERT INTO departments VALUES (20, 'Research', 'Lviv');
INSERT INTO departments VALUES (30, 'Sales', 'Odesa');
INSERT INTO departments VALUES (40, 'Operations', 'Kharkiv');

INSERT INTO employees VALUES (employees_seq.NEXTVAL, 'Olena', 'Koval', 10, TO_DATE('2019-03-01', 'YYYY-MM-DD'), 2450, 'A');
INSERT INTO employees VALUES (employees_seq.NEXTVAL, 'Taras', 'Shevchuk', 20, TO_DATE('2020-06-15', 'YYYY-MM-DD'), 3000, 'A');
INSERT INTO employees VALUES (employees_seq.NEXTVAL, 'Iryna', 'Bondar', 20, TO_DATE('2018-11-20', 'YYYY-MM-DD'), 2975, 'A');
INSERT INTO employees VALUES (employees_seq.NEXTVAL, 'Andrii', 'Melnyk', 30, TO_DATE('2021-02-08', 'YYYY-MM-DD'), 1600, 'A');
INSERT INTO employees VALUES (employees_seq.NEXTVAL, 'Natalia', 'Tkachenko', 30, TO_DATE('2017-09-28', 'YYYY-MM-DD'), 1250, 'L');
INSERT INTO employees VALUES (employees_seq.NEXTVAL, 'Serhii', 'Kravets', 10, TO_DATE('2022-01-10', 'YYYY-MM-DD'), 1300, 'A');

CREATE OR REPLACE PROCEDURE demo_proc(p_id IN NUMBER) AS
  -- Коментар: перевірка рядків
  v_name VARCHAR2(40) := 'It''s a ''quoted'' text';
  /* block comment
     spanning lines */ v_x NUMBER := 1.2.3;
BEGIN
  SELECT name INTO v_name FROM emp WHERE id = p_id; -- trailing
  IF v_x > 12abc THEN raise_application_error(-20001, 'bad'); END IF;
  v_url := 'see http://example.com/a?b=1 and mailto:dba@x.org';
  x := 1e5 + 1E5 - .5;
  'unclosed string
  continues here' ; begin BEGINS End;
EXCEPTION WHEN OTHERS THEN NULL;
END demo_proc;

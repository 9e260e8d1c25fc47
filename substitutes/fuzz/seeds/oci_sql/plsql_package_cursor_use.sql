DECLARE
  r feed.rich%ROWTYPE;
  n VARCHAR2(30);
  id NUMBER;
BEGIN
  feed.min_sal := :id;
  IF NOT feed.rich%ISOPEN THEN OPEN feed.rich; END IF;
  FETCH feed.rich INTO id, n;
  :text := n || feed.rich%ROWCOUNT;
  CLOSE feed.rich;
  FOR x IN feed.rich LOOP :text := x.last_name; END LOOP;
END;

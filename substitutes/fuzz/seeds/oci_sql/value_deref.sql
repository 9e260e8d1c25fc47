SELECT DEREF(REF(e)), VALUE(e), e.addr.city.x FROM odb_objects_missing e WHERE DEREF(e.boss) IS NULL

SELECT REF(e), e.name FROM odb_objects_missing e WHERE REF(e) IS NOT NULL

CREATE TABLE notes (id NUMBER(9) PRIMARY KEY, body CLOB, made TIMESTAMP(3) WITH TIME ZONE,
                    kind CHAR(2) DEFAULT 'XX' CHECK (kind IN ('XX', 'YY')), raw_data RAW(16))

INSERT INTO odb_notes_never VALUES (XMLTYPE('<a b="1"><![CDATA[x<y]]><!-- c --><c/>&amp;&#65;</a>'))

SELECT * FROM t WHERE a = :A AND b = ':no' -- :no
 AND c::int = :C_2 /* :no */ AND "x:y" = :D
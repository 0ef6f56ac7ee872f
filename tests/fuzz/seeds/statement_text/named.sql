SELECT :A, ':B', "C:D" FROM T -- :E
WHERE X = :F_1$ /* :G */ AND Y = :h
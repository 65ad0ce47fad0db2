# cmake -DIN=FILE -DOUT=FILE -P crlf.cmake: a copy of a text with Windows line ends, as Notepad
# and the rest of Windows read text files.
file(READ "${IN}" text)
string(REPLACE "\r\n" "\n" text "${text}")
string(REPLACE "\n" "\r\n" text "${text}")
file(WRITE "${OUT}" "${text}")

ddhost: --connect: malformed link URL 'hartip://127.0.0.1:' (empty port): expected hartip://HOST[:PORT], hartip+udp://HOST[:PORT] or serial:///dev/ttyX

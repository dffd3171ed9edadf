#!/usr/bin/env python3
"""Writes the seed inputs of the fuzz targets into fuzz/corpus/<target>/.

Usage: python3 fuzz/make-seeds.py MODULE.prg
MODULE.prg is the simulated module's memory (build/bin/module-sim --memory FILE
creates it from its default image). The serial and remote seeds are scripts in
the targets' input format (see FuzzSupport.h and each target's switch): they
read the module, write to it, change its password, with the module's answers
as the simulated module sends them.
"""
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
module = open(sys.argv[1], 'rb').read()
assert len(module) == 4096


def u16(v):
    return bytes([(v >> 8) & 0xFF, v & 0xFF])


def chunk(data, maximum):
    assert len(data) <= maximum
    return u16(len(data)) + data


def save(target, name, data):
    folder = os.path.join(HERE, 'corpus', target)
    os.makedirs(folder, exist_ok=True)
    with open(os.path.join(folder, name), 'wb') as f:
        f.write(data)


# Project files: the module's memory, erased, zeroed, cut short, too long.
save('project', 'module.prg', module)
save('project', 'erased.prg', b'\xff' * 4096)
save('project', 'zeroed.prg', b'\x00' * 4096)
save('project', 'short.prg', module[:100])
save('project', 'long.prg', module + module[:904])

# Serial: a rig whose module has the simulated module's password, patched with
# nothing; then a read answered block by block, a write of everything
# acknowledged job by job, a password change and a reset.
password = module[244] << 8 | module[245]
head = u16(password) + bytes([0])  # password, no patches
TICK, FEED, PASS, READ, WRITE, TOKEN, CHANGE, RESET = 2, 0, 1, 3, 5, 6, 7, 8
serial = bytearray(head)
serial += bytes([READ, 1, 0])  # the module's password, into ReceivedImage
for block in range(8):
    answer = b'~BLRD=' + format(block * 250, '04x').encode() + b',' + module[block * 250:block * 250 + 250] + b';\r'
    serial += bytes([TICK, 0, FEED]) + chunk(answer, 1150) + bytes([PASS])
serial += bytes([TICK, 0])
save('serial', 'read.bin', bytes(serial))
write = bytearray(head)
write += bytes([WRITE, 0, TICK, 0])  # write everything; the first job goes out
for job in range(20):
    # The answer, then one tick that completes the job and one that sends the next.
    write += bytes([FEED]) + chunk(b'BLWR~W=OK\r', 1150) + bytes([PASS, TICK, 1])
save('serial', 'write.bin', bytes(write))
# 12345 -> 54321, both as five digits, the second new one equal to the first
other = bytearray(head) + bytes([CHANGE, 0, 1, 2, 3, 4, 5, 0, 5, 4, 3, 2, 1, 1])
other += bytes([FEED]) + chunk(b'PSSW=OK\r', 1150) + bytes([PASS])
other += bytes([RESET, FEED]) + chunk(b'KILL=OK\r', 1150) + bytes([PASS])
other += bytes([READ, 1, 1, TICK, 30, TICK, 39])  # a read nobody answers
save('serial', 'password-reset.bin', bytes(other))

# Remote: connection 1 reports (SR), a read answered request by request, then
# a write acknowledged frame by frame; a second module reports (ADM) midway.
R_CONNECT, R_DELIVER, R_T4, R_TICK, R_READ, R_ANSWER, R_TOKEN, R_REPORT, R_WRITE = 0, 2, 4, 5, 6, 7, 8, 9, 10
remote = bytearray(u16(0x1234) + bytes([0]))
sr = b'SR 0000 18 01 001' + b'1234 000\r\n'
remote += bytes([0, R_DELIVER]) + chunk(sr, 272)  # connection 1
remote += bytes([0, R_READ, 1, 0])
for block in range(16):
    remote += bytes([0, R_T4, 0, 0, R_ANSWER, 1, 0])
remote += bytes([0, R_T4, 0])
remote += bytes([0, R_WRITE, 1, 1, 0, R_TICK, 0])  # the object page's write (six-digit codes)
for job in range(10):
    remote += bytes([0, R_TOKEN, 1, 0, R_TICK, 1])
remote += bytes([1, R_CONNECT, 1, R_REPORT, 0, 5, 6, 7, 8])
save('remote', 'read-write.bin', bytes(remote))
flood = bytearray(u16(0x1234) + bytes([0]))
flood += bytes([1, R_CONNECT, 0, R_READ, 1, 0, 1, 3, 7, 0, R_T4, 3, 0, R_ANSWER, 1, 0, 1, 1, 1, 13])
save('remote', 'flood.bin', bytes(flood))

# Side files: the installation's own, param2 holding port 1, then a typed "7".
side = bytearray()
for name, marks in (('param2', 0), ('paramp', 0), ('paramd', 0), ('parame', 0)):
    path = os.path.join(HERE, '..', 'data', name)
    content = open(path, 'rb').read() if os.path.exists(path) else b'1\r\n'
    side += bytes([1, marks]) + chunk(content[:4096], 4096) + bytes([1])
side += bytes([0, 7])
save('sidefiles', 'installed.bin', bytes(side))
utf8 = bytearray()
for content in (b'\xd1\x8f\xd1\x8e3\r\n', b'Zone\t130\t1\r\n', b'Dev\t1\r\n', b'1130\t\xd0\xa2\xd1\x80\xd0\xb5\xd0\xb2\xd0\xbe\xd0\xb3\xd0\xb0\r\n'):
    utf8 += bytes([1, 1]) + chunk(content, 4096) + bytes([1])
utf8 += bytes([1]) + chunk('яю5'.encode('utf-16-le'), 32)
save('sidefiles', 'utf8-marks.bin', bytes(utf8))


def text16(s, maximum):
    return chunk(s.encode('utf-16-le'), 2 * maximum)


# Texts: the password dialog, SR and ADM reports, a journal.
texts = bytearray()
texts += bytes([0]) + text16('12345', 8) + text16('54321', 8) + bytes([1]) + text16('', 8)
texts += bytes([1]) + chunk(sr, 300) + bytes([1])
texts += bytes([1]) + chunk(b'ADM#01123400#GPRS#OK\r\n', 300)
texts += bytes([2]) + chunk('Тревога'.encode('cp1251'), 200) + text16('Тревога', 100)
texts += bytes([3]) + chunk(module[246:246 + 450], 450) + chunk(module[1500:1756], 256) + u16(1500) + bytes([1]) + text16('1130\tТревога', 24) + bytes([6]) + text16('1130', 6)
save('texts', 'dialog-reports-journal.bin', bytes(texts))

# The command line: show, diff and journal of the module's memory.
for name, command, words in (('show.bin', 0, [0]), ('diff.bin', 1, [0, 1]), ('journal.bin', 2, [0]),
                             ('write.bin', 4, [0])):
    cli = chunk(module, 8192) + bytes([0]) + chunk(module[:4000] + b'\x00' * 96, 8192) + bytes([0])
    cli += bytes([command, len(words)]) + bytes(words)
    save('cli', name, cli)

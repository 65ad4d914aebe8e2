#!/usr/bin/python3
"""Reads a stimulus script with Python's own JSON parser and prints what it holds: the root keys in file
order, the comment, and every item as its keys in file order with their values."""
import json
import sys

with open(sys.argv[1], encoding='utf-8') as f:
    pairs = json.load(f, object_pairs_hook=lambda p: p)
root = dict(pairs)
items = [[[k, v] for k, v in item] for item in root.get('Items', [])]
print(json.dumps({'root_keys': [k for k, _ in pairs], 'comment': root.get('Comment'), 'items': items}))

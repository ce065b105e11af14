"""Makes a test certificate authority and the server certificates the https tests need, in FOLDER:

  ca.pem, ca.der           the test authority the tests trust
  good.pem, good.key       localhost and 127.0.0.1, issued by the test authority
  wronghost.pem, .key      issued by the test authority for another host name only
  expired.pem, .key        localhost, issued by the test authority, expired yesterday
  unknown.pem, .key        localhost, issued by an authority nobody trusts

usage: make_test_certs.py FOLDER
"""
import datetime
import ipaddress
import os
import sys

from cryptography import x509
from cryptography.hazmat.primitives import hashes, serialization
from cryptography.hazmat.primitives.asymmetric import rsa
from cryptography.x509.oid import ExtendedKeyUsageOID, NameOID

NOW = datetime.datetime.now(datetime.timezone.utc)
DAY = datetime.timedelta(days=1)


def name(text):
    return x509.Name([x509.NameAttribute(NameOID.COMMON_NAME, text)])


def authority(common_name):
    key = rsa.generate_private_key(public_exponent=65537, key_size=2048)
    cert = (x509.CertificateBuilder()
            .subject_name(name(common_name)).issuer_name(name(common_name))
            .public_key(key.public_key()).serial_number(x509.random_serial_number())
            .not_valid_before(NOW - DAY).not_valid_after(NOW + 365 * DAY)
            .add_extension(x509.BasicConstraints(ca=True, path_length=None), critical=True)
            .add_extension(x509.KeyUsage(digital_signature=True, key_cert_sign=True, crl_sign=True,
                                         content_commitment=False, key_encipherment=False,
                                         data_encipherment=False, key_agreement=False,
                                         encipher_only=False, decipher_only=False), critical=True)
            .add_extension(x509.SubjectKeyIdentifier.from_public_key(key.public_key()), critical=False)
            .sign(key, hashes.SHA256()))
    return key, cert


def server(issuer_key, issuer_cert, names, ips, not_before, not_after):
    key = rsa.generate_private_key(public_exponent=65537, key_size=2048)
    alternatives = [x509.DNSName(n) for n in names] + [x509.IPAddress(ipaddress.ip_address(i)) for i in ips]
    cert = (x509.CertificateBuilder()
            .subject_name(name(names[0])).issuer_name(issuer_cert.subject)
            .public_key(key.public_key()).serial_number(x509.random_serial_number())
            .not_valid_before(not_before).not_valid_after(not_after)
            .add_extension(x509.SubjectAlternativeName(alternatives), critical=False)
            .add_extension(x509.BasicConstraints(ca=False, path_length=None), critical=True)
            .add_extension(x509.ExtendedKeyUsage([ExtendedKeyUsageOID.SERVER_AUTH]), critical=False)
            .add_extension(x509.AuthorityKeyIdentifier.from_issuer_public_key(issuer_key.public_key()),
                           critical=False)
            .sign(issuer_key, hashes.SHA256()))
    return key, cert


def write(folder, stem, key, cert):
    with open(os.path.join(folder, stem + ".pem"), "wb") as out:
        out.write(cert.public_bytes(serialization.Encoding.PEM))
    if key is not None:
        with open(os.path.join(folder, stem + ".key"), "wb") as out:
            out.write(key.private_bytes(serialization.Encoding.PEM, serialization.PrivateFormat.PKCS8,
                                        serialization.NoEncryption()))


def main():
    folder = sys.argv[1]
    os.makedirs(folder, exist_ok=True)
    ca_key, ca = authority("Zandrovel Test Authority")
    stranger_key, stranger = authority("Zandrovel Unknown Authority")
    write(folder, "ca", None, ca)
    with open(os.path.join(folder, "ca.der"), "wb") as out:
        out.write(ca.public_bytes(serialization.Encoding.DER))
    local = (["localhost"], ["127.0.0.1"])
    write(folder, "good", *server(ca_key, ca, *local, NOW - DAY, NOW + 30 * DAY))
    write(folder, "wronghost", *server(ca_key, ca, ["wrong.example"], [], NOW - DAY, NOW + 30 * DAY))
    write(folder, "expired", *server(ca_key, ca, *local, NOW - 30 * DAY, NOW - DAY))
    write(folder, "unknown", *server(stranger_key, stranger, *local, NOW - DAY, NOW + 30 * DAY))


if __name__ == "__main__":
    main()
